-- Powder reservations, painting and stock movements. Operations that carry an operation_id
-- are applied once: a repeat (a replay after a lost answer) gets the first answer back.

create table private.applied_operations (
  operation_id uuid primary key,
  kind text not null,
  company_id uuid not null references public.companies (id) on delete cascade,
  user_id uuid,
  result jsonb,
  created_at timestamptz not null default now()
);

-- Claims an operation id for this call. Returns the stored answer when the id was applied
-- before (the caller returns it unchanged), or null when the caller is first and must do the
-- work and then store its answer with private.finish_operation.
create or replace function private.claim_operation(p_operation uuid, p_kind text, p_company uuid)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_row private.applied_operations;
begin
  if p_operation is null then
    raise exception 'Brak identyfikatora operacji.' using errcode = '22023', detail = 'missing_operation_id';
  end if;
  insert into private.applied_operations (operation_id, kind, company_id, user_id)
  values (p_operation, p_kind, p_company, auth.uid())
  on conflict (operation_id) do nothing;
  if found then
    return null;
  end if;
  select * into v_row from private.applied_operations where operation_id = p_operation;
  if v_row.kind <> p_kind or v_row.company_id <> p_company or v_row.result is null then
    raise exception 'Ten identyfikator operacji został już użyty do innej operacji.'
      using errcode = '23505', detail = 'operation_id_reused';
  end if;
  return v_row.result;
end;
$$;

create or replace function private.finish_operation(p_operation uuid, p_result jsonb)
returns jsonb
language sql
security definer
set search_path = public
as $$
  update private.applied_operations set result = p_result where operation_id = p_operation;
  select p_result;
$$;

-- The answer of an operation applied before, for a member of its company, or null. Checked
-- first, so that a replay is answered even when its order or powder has gone since.
create or replace function private.previous_operation(p_operation uuid, p_kind text)
returns jsonb
language sql
stable
security definer
set search_path = public
as $$
  select o.result from private.applied_operations o
  where o.operation_id = p_operation and o.kind = p_kind and o.result is not null
    and private.is_member(o.company_id);
$$;

revoke all on function private.claim_operation(uuid, text, uuid),
  private.finish_operation(uuid, jsonb), private.previous_operation(uuid, text) from public;

-- Tolerance of stock comparisons, in kg.
create or replace function private.stock_tolerance()
returns numeric
language sql
immutable
as $$ select 0.000001::numeric $$;

create or replace function private.require_amount(p_value numeric, p_name text)
returns void
language plpgsql
immutable
as $$
begin
  if p_value is null or p_value < 0 or p_value = 'NaN'::numeric then
    raise exception 'Nieprawidłowa ilość: %.', p_name using errcode = '22023', detail = 'invalid_amount';
  end if;
end;
$$;

-- Sets one reservation slot of an order: the top coat ('powder') or the primer ('primer').
-- No powder (or 0 kg) releases the slot.
create or replace function private.set_order_reservation(p_slot text, p_company uuid, p_order uuid,
                                                         p_powder uuid, p_kg numeric)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_order public.orders;
  v_powder public.powders;
  v_other numeric := 0;
begin
  v_order := private.lock_order_for_edit(p_company, p_order);
  perform private.require_amount(p_kg, 'target_reserved_kg');

  if p_powder is not null then
    select * into v_powder from public.powders p
    where p.id = p_powder and p.company_id = p_company;
    if not found then
      raise exception 'Nie znaleziono farby w magazynie.'
        using errcode = 'P0002', detail = 'powder_not_found';
    end if;
    if coalesce(v_powder.is_primer, false) <> (p_slot = 'primer') then
      raise exception '%', case when p_slot = 'primer'
          then 'Wybierz farbę podkładową. Farba nawierzchniowa nie może być użyta jako podkład.'
          else 'Wybierz farbę nawierzchniową. Farba podkładowa nie może być użyta jako nawierzchniowa.' end
        using errcode = 'P0001', detail = 'wrong_powder_kind';
    end if;
    -- The same powder in both slots of one order has to cover both amounts.
    if p_slot = 'primer' and v_order.reserved_powder_id = p_powder then
      v_other := coalesce(v_order.reserved_powder_kg, 0);
    elsif p_slot = 'powder' and v_order.primer_powder_id = p_powder then
      v_other := coalesce(v_order.primer_powder_kg, 0);
    end if;
    if v_powder.quantity_kg + private.stock_tolerance() < p_kg + v_other then
      raise exception '%', case when p_slot = 'primer' then 'not_enough_primer' else 'not_enough_powder' end
        using errcode = 'P0001',
              detail = format('needed %s kg, in stock %s kg', p_kg + v_other, v_powder.quantity_kg);
    end if;
  end if;

  if p_slot = 'primer' then
    update public.orders set primer_powder_id = p_powder,
                             primer_powder_kg = case when p_powder is null then 0 else p_kg end
    where id = p_order;
  else
    update public.orders set reserved_powder_id = p_powder,
                             reserved_powder_kg = case when p_powder is null then 0 else p_kg end
    where id = p_order;
  end if;
  return jsonb_build_object('order_id', p_order, 'powder_id', p_powder,
                            'reserved_kg', case when p_powder is null then 0 else p_kg end);
end;
$$;

revoke all on function private.set_order_reservation(text, uuid, uuid, uuid, numeric) from public;

create or replace function public.set_order_powder_reservation(target_company_id uuid,
  target_order_id uuid, target_powder_id uuid, target_reserved_kg numeric)
returns jsonb
language sql
security definer
set search_path = public
as $$
  select private.set_order_reservation('powder', target_company_id, target_order_id,
                                       target_powder_id, target_reserved_kg);
$$;

create or replace function public.set_order_primer_powder_reservation(target_company_id uuid,
  target_order_id uuid, target_powder_id uuid, target_reserved_kg numeric)
returns jsonb
language sql
security definer
set search_path = public
as $$
  select private.set_order_reservation('primer', target_company_id, target_order_id,
                                       target_powder_id, target_reserved_kg);
$$;

-- Changes a powder's stock by p_delta kg (never below zero) and records the movement.
create or replace function private.move_powder_stock(p_powder public.powders, p_delta numeric,
                                                     p_kind text, p_note text, p_order uuid,
                                                     p_operation uuid)
returns public.powders
language plpgsql
security definer
set search_path = public
as $$
declare
  v_powder public.powders;
begin
  update public.powders set quantity_kg = greatest(quantity_kg + p_delta, 0)
  where id = p_powder.id
  returning * into v_powder;
  insert into public.inventory_movements (company_id, powder_id, movement_type,
    quantity_delta_kg, note, order_id, operation_id)
  values (p_powder.company_id, p_powder.id, p_kind, p_delta, p_note, p_order, p_operation);
  return v_powder;
end;
$$;

revoke all on function private.move_powder_stock(public.powders, numeric, text, text, uuid, uuid)
  from public;

-- Takes powder used by a coating run from stock, refusing when the stock does not cover it.
create or replace function private.take_powder(p_company uuid, p_powder uuid, p_kg numeric,
                                               p_order uuid, p_operation uuid, p_shortage text)
returns public.powders
language plpgsql
security definer
set search_path = public
as $$
declare
  v_powder public.powders;
begin
  select * into v_powder from public.powders p
  where p.id = p_powder and p.company_id = p_company
  for update;
  if not found then
    raise exception 'Przypisana farba nie istnieje już w magazynie.'
      using errcode = 'P0002', detail = 'powder_not_found';
  end if;
  if p_kg <= 0 then
    return v_powder;
  end if;
  if v_powder.quantity_kg + private.stock_tolerance() < p_kg then
    raise exception '%', p_shortage
      using errcode = 'P0001',
            detail = format('needed %s kg, in stock %s kg', p_kg, v_powder.quantity_kg);
  end if;
  return private.move_powder_stock(v_powder, -p_kg, 'usage', null, p_order, p_operation);
end;
$$;

revoke all on function private.take_powder(uuid, uuid, numeric, uuid, uuid, text) from public;

-- complete_order_painting(operation_id, target_company_id, target_order_id): books the
-- painting of an order once: takes area × powder per m² of the top coat (and as much of the
-- primer), records the coating run and sets the order's costs and stage. A labour cost
-- already recorded on the order stays.
create or replace function public.complete_order_painting(operation_id uuid,
  target_company_id uuid, target_order_id uuid)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_op uuid := operation_id;
  v_previous jsonb;
  v_order public.orders;
  v_company public.companies;
  v_area numeric;
  v_need numeric;
  v_top numeric := 0;
  v_primer numeric := 0;
  v_top_powder public.powders;
  v_primer_powder public.powders;
  v_result jsonb;
begin
  v_previous := private.previous_operation(v_op, 'complete_order_painting');
  if v_previous is not null then
    return v_previous;
  end if;
  v_order := private.lock_order_for_edit(target_company_id, target_order_id);

  v_previous := private.claim_operation(v_op, 'complete_order_painting', target_company_id);
  if v_previous is not null then
    return v_previous;
  end if;

  -- Painting is booked once per order; a later return to the stage changes only the stage.
  if exists (select 1 from public.coating_runs r where r.order_id = target_order_id) then
    update public.orders set status = 'painted', collected_at = null where id = target_order_id;
    return private.finish_operation(v_op, jsonb_build_object(
      'order_id', target_order_id, 'already_booked', true));
  end if;

  if v_order.reserved_powder_id is null then
    raise exception 'order_powder_not_assigned' using errcode = 'P0001';
  end if;
  if coalesce(v_order.requires_primer, false) and v_order.primer_powder_id is null then
    raise exception 'primer_powder_not_assigned' using errcode = 'P0001';
  end if;

  select * into v_company from public.companies c where c.id = target_company_id;
  select coalesce(sum(i.area_m2), 0) into v_area from public.order_items i where i.order_id = target_order_id;
  v_need := v_area * coalesce(v_company.powder_kg_per_m2, 0.25);
  v_top := v_need;
  if coalesce(v_order.requires_primer, false) then
    v_primer := v_need;
  end if;

  if v_order.primer_powder_id = v_order.reserved_powder_id and v_primer > 0 then
    v_top_powder := private.take_powder(target_company_id, v_order.reserved_powder_id,
                                        v_top + v_primer, target_order_id, v_op, 'not_enough_powder');
    v_primer_powder := v_top_powder;
  else
    v_top_powder := private.take_powder(target_company_id, v_order.reserved_powder_id, v_top,
                                        target_order_id, v_op, 'not_enough_powder');
    if v_primer > 0 then
      v_primer_powder := private.take_powder(target_company_id, v_order.primer_powder_id, v_primer,
                                             target_order_id, v_op, 'not_enough_primer');
    end if;
  end if;

  insert into public.coating_runs (company_id, order_id, operation_id, area_m2, powder_used_kg,
    primer_used_kg, powder_id, primer_powder_id)
  values (target_company_id, target_order_id, v_op, v_area, v_top, v_primer,
          v_order.reserved_powder_id, case when v_primer > 0 then v_order.primer_powder_id end);

  update public.orders set
    status = 'painted',
    collected_at = null,
    powder_cost = v_top * coalesce(v_top_powder.unit_cost, 0)
                  + v_primer * coalesce(v_primer_powder.unit_cost, 0),
    energy_cost = v_area * coalesce(v_company.fuel_cost_per_m2, 0),
    fuel_unit = coalesce(v_company.fuel_unit, 'm³'),
    reserved_powder_kg = 0,
    primer_powder_kg = 0
  where id = target_order_id
  returning jsonb_build_object('order_id', id, 'already_booked', false, 'area_m2', v_area,
    'powder_used_kg', v_top, 'primer_used_kg', v_primer, 'powder_cost', powder_cost,
    'energy_cost', energy_cost, 'labor_cost', labor_cost)
  into v_result;
  return private.finish_operation(v_op, v_result);
end;
$$;

-- record_coating_run_reconciled(operation_id, target_company_id, target_order_id, area_m2,
-- powder_used_kg, primer_used_kg): records one coating run of an order once, taking the
-- powder it used from the order's assigned top coat (and primer) so stock and runs agree.
create or replace function public.record_coating_run_reconciled(operation_id uuid,
  target_company_id uuid, target_order_id uuid, area_m2 numeric, powder_used_kg numeric,
  primer_used_kg numeric default 0)
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_op uuid := operation_id;
  v_previous jsonb;
  v_order public.orders;
begin
  v_previous := private.previous_operation(v_op, 'record_coating_run_reconciled');
  if v_previous is not null then
    return v_previous;
  end if;
  v_order := private.lock_order_for_edit(target_company_id, target_order_id);
  perform private.require_amount(area_m2, 'area_m2');
  perform private.require_amount(powder_used_kg, 'powder_used_kg');
  perform private.require_amount(coalesce(primer_used_kg, 0), 'primer_used_kg');

  v_previous := private.claim_operation(v_op, 'record_coating_run_reconciled', target_company_id);
  if v_previous is not null then
    return v_previous;
  end if;

  if powder_used_kg > 0 then
    if v_order.reserved_powder_id is null then
      raise exception 'order_powder_not_assigned' using errcode = 'P0001';
    end if;
    perform private.take_powder(target_company_id, v_order.reserved_powder_id, powder_used_kg,
                                target_order_id, v_op, 'not_enough_powder');
  end if;
  if coalesce(primer_used_kg, 0) > 0 then
    if v_order.primer_powder_id is null then
      raise exception 'primer_powder_not_assigned' using errcode = 'P0001';
    end if;
    perform private.take_powder(target_company_id, v_order.primer_powder_id, primer_used_kg,
                                target_order_id, v_op,
                                case when v_order.primer_powder_id = v_order.reserved_powder_id
                                     then 'not_enough_powder' else 'not_enough_primer' end);
  end if;

  insert into public.coating_runs (company_id, order_id, operation_id, area_m2, powder_used_kg,
    primer_used_kg, powder_id, primer_powder_id)
  values (target_company_id, target_order_id, v_op, area_m2, powder_used_kg,
          coalesce(primer_used_kg, 0), v_order.reserved_powder_id,
          case when coalesce(primer_used_kg, 0) > 0 then v_order.primer_powder_id end);

  return private.finish_operation(v_op, jsonb_build_object(
    'order_id', target_order_id, 'area_m2', area_m2, 'powder_used_kg', powder_used_kg,
    'primer_used_kg', coalesce(primer_used_kg, 0)));
end;
$$;

-- Finds a powder of the caller's reach: with a company given it must be that company's; with
-- none, the powder's own company is used, and the rights are then checked against it.
create or replace function private.lock_powder_for_inventory(p_company uuid, p_powder uuid)
returns public.powders
language plpgsql
security definer
set search_path = public
as $$
declare
  v_powder public.powders;
begin
  if auth.uid() is null then
    perform private.require_permission(null);
  end if;
  select * into v_powder from public.powders p
  where p.id = p_powder and (p_company is null or p.company_id = p_company)
  for update;
  if not found then
    perform private.require_permission(p_company);
    raise exception 'Nie znaleziono farby w magazynie.'
      using errcode = 'P0002', detail = 'powder_not_found';
  end if;
  perform private.require_permission(v_powder.company_id, 'can_manage_inventory');
  return v_powder;
end;
$$;

revoke all on function private.lock_powder_for_inventory(uuid, uuid) from public;

-- adjust_powder_stock_once(operation_id, target_company_id, target_powder_id, delta_kg,
-- movement_kind, movement_note): one stock movement, applied once per operation id.
create or replace function public.adjust_powder_stock_once(operation_id uuid,
  target_company_id uuid, target_powder_id uuid, delta_kg numeric, movement_kind text,
  movement_note text default '')
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_op uuid := operation_id;
  v_previous jsonb;
  v_powder public.powders;
begin
  v_previous := private.previous_operation(v_op, 'adjust_powder_stock_once');
  if v_previous is not null then
    return v_previous;
  end if;
  v_powder := private.lock_powder_for_inventory(target_company_id, target_powder_id);
  if delta_kg is null or delta_kg = 0 or delta_kg = 'NaN'::numeric
     or movement_kind is null or movement_kind not in ('delivery', 'return', 'correction', 'loss')
     or (movement_kind in ('delivery', 'return') and delta_kg < 0)
     or (movement_kind = 'loss' and delta_kg > 0) then
    raise exception 'Nieprawidłowa ilość lub rodzaj ruchu magazynowego.'
      using errcode = 'P0001', detail = 'invalid_movement';
  end if;

  v_previous := private.claim_operation(v_op, 'adjust_powder_stock_once', v_powder.company_id);
  if v_previous is not null then
    return v_previous;
  end if;

  if v_powder.quantity_kg + delta_kg + private.stock_tolerance() < 0 then
    raise exception '%', case when coalesce(v_powder.is_primer, false)
                              then 'not_enough_primer' else 'not_enough_powder' end
      using errcode = 'P0001',
            detail = format('change %s kg, in stock %s kg', delta_kg, v_powder.quantity_kg);
  end if;

  v_powder := private.move_powder_stock(v_powder, delta_kg, movement_kind,
                                        nullif(btrim(coalesce(movement_note, '')), ''), null, v_op);

  return private.finish_operation(v_op, jsonb_build_object(
    'operation_id', v_op, 'powder_id', v_powder.id, 'quantity_kg', v_powder.quantity_kg));
end;
$$;

-- record_powder_purchase(operation_id, target_company_id, target_powder_id,
-- delivered_quantity_kg, purchase_unit_cost, supplier_name, invoice_number, source_filename):
-- a delivery with its price, applied once; the powder's cost becomes the weighted average.
create or replace function public.record_powder_purchase(operation_id uuid,
  target_company_id uuid, target_powder_id uuid, delivered_quantity_kg numeric,
  purchase_unit_cost numeric, supplier_name text default '', invoice_number text default '',
  source_filename text default '')
returns jsonb
language plpgsql
security definer
set search_path = public
as $$
declare
  v_op uuid := operation_id;
  v_previous jsonb;
  v_powder public.powders;
  v_quantity numeric;
  v_note text;
begin
  v_previous := private.previous_operation(v_op, 'record_powder_purchase');
  if v_previous is not null then
    return v_previous;
  end if;
  v_powder := private.lock_powder_for_inventory(target_company_id, target_powder_id);
  if delivered_quantity_kg is null or delivered_quantity_kg <= 0
     or delivered_quantity_kg = 'NaN'::numeric
     or purchase_unit_cost is null or purchase_unit_cost < 0
     or purchase_unit_cost = 'NaN'::numeric then
    raise exception 'Ilość musi być dodatnia, a cena nie może być ujemna.'
      using errcode = 'P0001', detail = 'invalid_purchase';
  end if;

  v_previous := private.claim_operation(v_op, 'record_powder_purchase', v_powder.company_id);
  if v_previous is not null then
    return v_previous;
  end if;

  v_quantity := greatest(v_powder.quantity_kg, 0) + delivered_quantity_kg;
  update public.powders set
    quantity_kg = v_quantity,
    unit_cost = round((greatest(quantity_kg, 0) * coalesce(unit_cost, 0)
                       + delivered_quantity_kg * purchase_unit_cost) / v_quantity, 6)
  where id = v_powder.id
  returning * into v_powder;

  insert into public.powder_purchases (company_id, powder_id, operation_id, delivered_quantity_kg,
    purchase_unit_cost, supplier_name, invoice_number, source_filename)
  values (v_powder.company_id, v_powder.id, v_op, delivered_quantity_kg, purchase_unit_cost,
          btrim(coalesce(supplier_name, '')), btrim(coalesce(invoice_number, '')),
          btrim(coalesce(source_filename, '')));

  v_note := nullif(concat_ws(' • ', nullif(btrim(coalesce(supplier_name, '')), ''),
                             nullif(btrim(coalesce(invoice_number, '')), ''),
                             nullif(btrim(coalesce(source_filename, '')), '')), '');
  insert into public.inventory_movements (company_id, powder_id, movement_type,
    quantity_delta_kg, note, operation_id)
  values (v_powder.company_id, v_powder.id, 'delivery', delivered_quantity_kg, v_note, v_op);

  return private.finish_operation(v_op, jsonb_build_object(
    'operation_id', v_op, 'powder_id', v_powder.id, 'quantity_kg', v_powder.quantity_kg,
    'unit_cost', v_powder.unit_cost));
end;
$$;

revoke all on function
  public.set_order_powder_reservation(uuid, uuid, uuid, numeric),
  public.set_order_primer_powder_reservation(uuid, uuid, uuid, numeric),
  public.complete_order_painting(uuid, uuid, uuid),
  public.record_coating_run_reconciled(uuid, uuid, uuid, numeric, numeric, numeric),
  public.adjust_powder_stock_once(uuid, uuid, uuid, numeric, text, text),
  public.record_powder_purchase(uuid, uuid, uuid, numeric, numeric, text, text, text)
  from public, anon;
grant execute on function
  public.set_order_powder_reservation(uuid, uuid, uuid, numeric),
  public.set_order_primer_powder_reservation(uuid, uuid, uuid, numeric),
  public.complete_order_painting(uuid, uuid, uuid),
  public.record_coating_run_reconciled(uuid, uuid, uuid, numeric, numeric, numeric),
  public.adjust_powder_stock_once(uuid, uuid, uuid, numeric, text, text),
  public.record_powder_purchase(uuid, uuid, uuid, numeric, numeric, text, text, text)
  to authenticated, service_role;
